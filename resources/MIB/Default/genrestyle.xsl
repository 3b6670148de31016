<?xml version="1.0" encoding="UTF-8"?>
<!-- The genre style page: its category, definition, the genres the tracks use, a featured genre with some of its
     albums and the style's album highlights. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:import href="common.xsl"/>
  <xsl:include href="labeling.xsl"/>

  <xsl:template match="/Style">
    <xsl:call-template name="page">
      <xsl:with-param name="title" select="@name"/>
      <xsl:with-param name="body">
        <xsl:if test="string(@category) != ''">
          <table class="facts">
            <tr><td class="name"><xsl:value-of select="$T_034"/></td>
              <td><xsl:call-template name="call-button">
                <xsl:with-param name="member" select="'ShowGenreCategory'"/>
                <xsl:with-param name="text" select="@categoryid"/>
                <xsl:with-param name="caption" select="@category"/>
              </xsl:call-template></td></tr>
          </table>
        </xsl:if>
        <xsl:apply-templates select="Definition" mode="hierarchy"/>
        <xsl:if test="genres/genre">
          <h2><xsl:value-of select="$T_013"/></h2>
          <p class="genres"><xsl:apply-templates select="genres/genre" mode="hierarchy"/></p>
        </xsl:if>
        <xsl:apply-templates select="featured-genre" mode="hierarchy"/>
        <xsl:apply-templates select="AlbumHighlights" mode="hierarchy"/>
      </xsl:with-param>
    </xsl:call-template>
  </xsl:template>
</xsl:stylesheet>
