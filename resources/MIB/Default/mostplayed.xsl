<?xml version="1.0" encoding="UTF-8"?>
<!-- The most played tracks with their play counts and the pictures of their artists. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:import href="charts.xsl"/>
  <xsl:include href="labeling.xsl"/>

  <xsl:template match="/most-played-tracks">
    <xsl:call-template name="page">
      <xsl:with-param name="title" select="$T_015"/>
      <xsl:with-param name="body">
        <xsl:call-template name="images"><xsl:with-param name="images" select="images/image"/></xsl:call-template>
        <xsl:apply-templates select="page-navigation"/>
        <table class="chart">
          <xsl:for-each select="MostPlayed/item">
            <tr>
              <xsl:if test="@available = '0'"><xsl:attribute name="class">unavailable</xsl:attribute></xsl:if>
              <td><xsl:call-template name="row-artists"><xsl:with-param name="fallback" select="@artist"/></xsl:call-template>
                <xsl:text> - </xsl:text>
                <xsl:call-template name="call-button">
                  <xsl:with-param name="member" select="'ShowTrack'"/>
                  <xsl:with-param name="number" select="@dbid"/>
                  <xsl:with-param name="caption" select="@title"/>
                </xsl:call-template></td>
              <td class="count"><xsl:value-of select="@times"/></td>
              <td class="count"><xsl:value-of select="@rating"/></td>
            </tr>
          </xsl:for-each>
        </table>
      </xsl:with-param>
    </xsl:call-template>
  </xsl:template>
</xsl:stylesheet>
