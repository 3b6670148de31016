<?xml version="1.0" encoding="UTF-8"?>
<!-- The favourite artists: rated most often, best and most played first. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:import href="charts.xsl"/>
  <xsl:include href="labeling.xsl"/>

  <xsl:template match="/favourites">
    <xsl:call-template name="page">
      <xsl:with-param name="title" select="'Favourite Artists'"/>
      <xsl:with-param name="body">
        <xsl:call-template name="images"><xsl:with-param name="images" select="images/image"/></xsl:call-template>
        <xsl:apply-templates select="page-navigation"/>
        <table class="chart">
          <xsl:for-each select="FavouriteArtists/Artist">
            <tr>
              <td><xsl:call-template name="command-link">
                <xsl:with-param name="member" select="'ShowArtist'"/>
                <xsl:with-param name="argument" select="@name"/>
                <xsl:with-param name="text" select="@name"/>
              </xsl:call-template></td>
              <td class="count"><xsl:value-of select="@rating"/></td>
              <td class="count"><xsl:value-of select="@plays"/></td>
            </tr>
          </xsl:for-each>
        </table>
      </xsl:with-param>
    </xsl:call-template>
  </xsl:template>
</xsl:stylesheet>
